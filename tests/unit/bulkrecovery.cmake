extrato_test(test_bulk_recovery SOURCES BulkRecoveryTest.cpp LIBS extrato_db)

extrato_test(test_sql_text SOURCES SqlTextTest.cpp LIBS extrato_db)

extrato_test(test_cents SOURCES CentsTest.cpp LIBS extrato_dataset)

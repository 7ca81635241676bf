extrato_test(test_field_text SOURCES FieldTextTest.cpp LIBS extrato_dataset)

extrato_test(test_dataset_model SOURCES DataSetModelTest.cpp LIBS extrato_gridmodel Qt6::Sql Qt6::Test)

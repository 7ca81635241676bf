extrato_test(test_data_grid
  SOURCES FrameworkTestApplication.cpp DataGridTest.cpp
  LIBS extrato_framework extrato_testsupport Qt6::Test)

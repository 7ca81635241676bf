extrato_test(test_dataset
  SOURCES DataSetTest.cpp DataSetUpdatesTest.cpp DataSetDisplayTest.cpp DataSetMoneyTest.cpp DataSetFixture.h
  LIBS extrato_dataset extrato_testsupport)

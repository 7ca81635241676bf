extrato_test(test_lookups
  SOURCES CriteriaFilterTest.cpp LookupDialogTest.cpp LookupFixture.h
  LIBS extrato_lookups extrato_testsupport Qt6::Test)

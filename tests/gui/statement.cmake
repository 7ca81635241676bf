# The statement browser and entry screen, driven with real widgets on both engines.
extrato_test(test_statement_screens
  SOURCES StatementBrowserTest.cpp StatementBrowserReportTest.cpp StatementEntryTest.cpp StatementScreensFixture.h
  LIBS extrato_statement_screens extrato_testsupport Qt6::Test)

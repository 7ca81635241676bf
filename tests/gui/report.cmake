extrato_test(test_report_preview SOURCES FrameworkTestApplication.cpp ReportPreviewTest.cpp
  LIBS extrato_report_screens Qt6::Test)
extrato_test(test_statement_report_screen SOURCES StatementReportScreenTest.cpp
  LIBS extrato_statement_screens extrato_testsupport Qt6::Test)

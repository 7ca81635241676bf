# The statement browser and entry screen, driven with real widgets on both engines, and a bank file
# imported from the browser.
extrato_test(test_statement_screens
  SOURCES StatementBrowserTest.cpp StatementBrowserReportTest.cpp StatementEntryTest.cpp StatementImportTest.cpp
    StatementScreensFixture.h ImportReviewDriver.h ${CMAKE_CURRENT_SOURCE_DIR}/../db/ImportTestFixture.cpp
  LIBS extrato_statement_screens extrato_testsupport Qt6::Test)
target_include_directories(test_statement_screens PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../db)

# The import dialog and the review screen, driven with real widgets on both engines.
extrato_test(test_import_screens
  SOURCES ImportScreensTest.cpp ImportReviewDriver.h ${CMAKE_CURRENT_SOURCE_DIR}/../db/ImportTestFixture.cpp
  LIBS extrato_import_screens extrato_statement_generator extrato_testsupport Qt6::Test)
target_include_directories(test_import_screens PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../db)

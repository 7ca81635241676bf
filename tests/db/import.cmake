# Import core: file reading and rules without a database, and the import, review and commit on both engines.
extrato_test(test_import_files SOURCES ImportFilesTest.cpp ImportTestFixture.cpp
             LIBS extrato_import_core extrato_testsupport)
extrato_test(test_import_sequence SOURCES ImportSequenceTest.cpp ImportTestFixture.cpp
             LIBS extrato_import_core extrato_testsupport)
target_compile_definitions(test_import_files PRIVATE EXTRATO_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
target_compile_definitions(test_import_sequence PRIVATE EXTRATO_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
extrato_test(test_import_review SOURCES ImportReviewTest.cpp ImportTestFixture.cpp
             LIBS extrato_import_core extrato_testsupport)
extrato_test(test_import_rules SOURCES ImportRulesTest.cpp LIBS extrato_import_core)
extrato_test(test_import_two_users SOURCES ImportTwoUsersTest.cpp ImportTestFixture.cpp
             LIBS extrato_import_core extrato_testsupport)
extrato_test(test_import_month_two SOURCES ImportMonthTwoTest.cpp ImportTestFixture.cpp
             LIBS extrato_import_core extrato_testsupport)

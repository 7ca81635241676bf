# extrato import as a process on databases made by extrato init-db.
extrato_test(test_import_command SOURCES ImportCommandTest.cpp LIBS extrato_testsupport extrato_statement_generator)
target_compile_definitions(test_import_command PRIVATE EXTRATO_CLI="$<TARGET_FILE:extrato>"
                           EXTRATO_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
add_dependencies(test_import_command extrato)

# What a failure of the database or an incomplete bank file tells the user, as extrato import reports it.
extrato_test(test_failure_causes SOURCES FailureCausesTest.cpp LIBS extrato_testsupport)
target_compile_definitions(test_failure_causes PRIVATE EXTRATO_CLI="$<TARGET_FILE:extrato>")
add_dependencies(test_failure_causes extrato)

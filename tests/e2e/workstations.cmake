# Workstations racing on one database, as processes of extrato.
extrato_test(test_workstations SOURCES WorkstationsTest.cpp LIBS extrato_testsupport extrato_statement_generator)
target_compile_definitions(test_workstations PRIVATE EXTRATO_CLI="$<TARGET_FILE:extrato>")
add_dependencies(test_workstations extrato)

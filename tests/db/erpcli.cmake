extrato_test(test_erp_cli SOURCES ErpCliTest.cpp LIBS extrato_testsupport)
target_compile_definitions(test_erp_cli PRIVATE EXTRATO_CLI="$<TARGET_FILE:extrato>")
add_dependencies(test_erp_cli extrato)

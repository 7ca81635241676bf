# The loadable module driven like a host drives it. The test exports its symbols so the module binds
# to the test's copy of the libraries it shares (see ShellModuleTest.cpp).
extrato_test(test_shell_module SOURCES ShellModuleTest.cpp
  LIBS extrato_host_core extrato_module extrato_statement_screens extrato_testsupport extrato_statement_generator Qt6::Test)
set_target_properties(test_shell_module PROPERTIES ENABLE_EXPORTS ON)
target_include_directories(test_shell_module PRIVATE ${CMAKE_SOURCE_DIR}/tests/gui)
target_compile_definitions(test_shell_module PRIVATE EXTRATO_MODULE_PATH="$<TARGET_FILE:extratobancario>")
add_dependencies(test_shell_module extratobancario)

# extrato-host as a process: arguments, hand-over rows, missing module or entry point.
add_library(shell_not_a_module SHARED NotAModule.cpp)
extrato_test(test_shell_host SOURCES ShellHostTest.cpp LIBS extrato_testsupport Qt6::Test)
target_compile_definitions(test_shell_host PRIVATE
  EXTRATO_HOST_PATH="$<TARGET_FILE:extrato-host>" NOT_A_MODULE_PATH="$<TARGET_FILE:shell_not_a_module>")
add_dependencies(test_shell_host extrato-host shell_not_a_module)

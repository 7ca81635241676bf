# A busy office: workstations as processes of extrato committing imports on one PostgreSQL database;
# include this from bench/CMakeLists.txt.
add_executable(extrato-office-bench ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(extrato-office-bench PRIVATE extrato_statement_generator extrato_erp Qt6::Sql)
target_compile_definitions(extrato-office-bench PRIVATE EXTRATO_CLI="$<TARGET_FILE:extrato>")
add_dependencies(extrato-office-bench extrato)

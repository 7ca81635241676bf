# A year of one account's monthly files replayed by a simulated clerk: how much easier each month gets.
add_executable(extrato-replay-bench ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(extrato-replay-bench PRIVATE extrato_statement_generator extrato_import_core extrato_erp Qt6::Sql)

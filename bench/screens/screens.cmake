# What a user of the statement screens waits for, on one account with 10,000 and 1,000,000 items;
# include this from bench/CMakeLists.txt.
add_executable(extrato-screens-bench
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScaleDatabase.cpp ${CMAKE_CURRENT_LIST_DIR}/ScaleDatabase.h
)
target_link_libraries(extrato-screens-bench PRIVATE extrato_statement_core extrato_erp Qt6::Sql)

# What a user of the statement screens waits for, on one account with 10,000 and 1,000,000 items;
# include this from bench/CMakeLists.txt.
add_executable(extrato-screens-bench
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScaleDatabase.cpp ${CMAKE_CURRENT_LIST_DIR}/ScaleDatabase.h
  ${CMAKE_CURRENT_LIST_DIR}/ScreenRoundTrips.cpp ${CMAKE_CURRENT_LIST_DIR}/ScreenRoundTrips.h
  ${CMAKE_CURRENT_SOURCE_DIR}/LatencyProxy.cpp ${CMAKE_CURRENT_SOURCE_DIR}/LatencyProxy.h
)
target_include_directories(extrato-screens-bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(extrato-screens-bench PRIVATE extrato_statement_screens extrato_statement_core extrato_erp Qt6::Sql Qt6::Test)

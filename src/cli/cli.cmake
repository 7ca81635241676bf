# extrato: the command-line tool. Every file of commands/ registers one verb with the registry;
# a command that needs more libraries links them to the target from a *.cmake file of its own here.
file(GLOB extrato_cli_commands CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/commands/*.cpp)
add_executable(extrato
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp ${CMAKE_CURRENT_LIST_DIR}/CommandLine.h
  ${CMAKE_CURRENT_LIST_DIR}/CommandRegistry.cpp ${CMAKE_CURRENT_LIST_DIR}/CommandRegistry.h
  ${CMAKE_CURRENT_LIST_DIR}/DatabaseSession.cpp ${CMAKE_CURRENT_LIST_DIR}/DatabaseSession.h
  ${extrato_cli_commands}
)
target_include_directories(extrato PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato PRIVATE extrato_erp extrato_core extrato_db Qt6::Core Qt6::Sql)

# extrato-host, the stand-in for the host ERP application, and the pieces the host-like tests share.
add_library(extrato_host_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/HandOver.cpp ${CMAKE_CURRENT_LIST_DIR}/HandOver.h
  ${CMAKE_CURRENT_LIST_DIR}/HostOptions.cpp ${CMAKE_CURRENT_LIST_DIR}/HostOptions.h
  ${CMAKE_CURRENT_LIST_DIR}/ModuleLibrary.cpp ${CMAKE_CURRENT_LIST_DIR}/ModuleLibrary.h
)
# ModuleExports.h: the entry points as the module declares them
target_include_directories(extrato_host_core PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/src/module)
target_link_libraries(extrato_host_core PUBLIC extrato_erp extrato_db Qt6::Core Qt6::Sql)

add_executable(extrato-host ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(extrato-host PRIVATE extrato_host_core extrato_core Qt6::Widgets)
# the host loads the module from ../module at run time
add_dependencies(extrato-host extratobancario)

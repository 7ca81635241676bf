# The module's shared services without widgets: the import core and the command-line tool use them.
add_library(extrato_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AfterConnect.cpp ${CMAKE_CURRENT_LIST_DIR}/AfterConnect.h
  ${CMAKE_CURRENT_LIST_DIR}/MessageService.cpp ${CMAKE_CURRENT_LIST_DIR}/MessageService.h
  ${CMAKE_CURRENT_LIST_DIR}/ModuleConfiguration.cpp ${CMAKE_CURRENT_LIST_DIR}/ModuleConfiguration.h
  ${CMAKE_CURRENT_LIST_DIR}/RegistroModificado.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RodapeRelatorio.cpp ${CMAKE_CURRENT_LIST_DIR}/RodapeRelatorio.h
  ${CMAKE_CURRENT_LIST_DIR}/SharedServices.cpp ${CMAKE_CURRENT_LIST_DIR}/SharedServices.h
)
target_include_directories(extrato_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_core PUBLIC extrato_db extrato_dataset extrato_report Qt6::Gui)

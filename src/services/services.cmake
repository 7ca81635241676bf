# What every layer above stands on, without widgets: the message service, the shared services, the module's
# configuration and the hook where failures of the windows go.
add_library(extrato_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AfterConnect.cpp ${CMAKE_CURRENT_LIST_DIR}/AfterConnect.h
  ${CMAKE_CURRENT_LIST_DIR}/MessageService.cpp ${CMAKE_CURRENT_LIST_DIR}/MessageService.h
  ${CMAKE_CURRENT_LIST_DIR}/Notice.cpp ${CMAKE_CURRENT_LIST_DIR}/Notice.h
  ${CMAKE_CURRENT_LIST_DIR}/ModuleConfiguration.cpp ${CMAKE_CURRENT_LIST_DIR}/ModuleConfiguration.h
  ${CMAKE_CURRENT_LIST_DIR}/RegistroModificado.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SharedServices.cpp ${CMAKE_CURRENT_LIST_DIR}/SharedServices.h
)
target_include_directories(extrato_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_core PUBLIC extrato_db extrato_dataset Qt6::Gui)

# Where failures of the module's windows go; no widgets, so every screen library can use it.
add_library(extrato_exception_hook STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ExceptionHook.cpp ${CMAKE_CURRENT_LIST_DIR}/ExceptionHook.h
)
target_include_directories(extrato_exception_hook PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_exception_hook PUBLIC extrato_core)

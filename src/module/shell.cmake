# The module at the top, standing on every other folder: its application object, data module, error window
# and the loadable module itself.

add_library(extrato_module STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ModuleApplication.cpp ${CMAKE_CURRENT_LIST_DIR}/ModuleApplication.h
  ${CMAKE_CURRENT_LIST_DIR}/ModuleExports.h
  ${CMAKE_CURRENT_LIST_DIR}/RelacaoInconsistenciasContabilizacao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RelacaoInconsistenciasContabilizacao.h
  ${CMAKE_CURRENT_LIST_DIR}/TDataModule_Library.cpp ${CMAKE_CURRENT_LIST_DIR}/TDataModule_Library.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_Erro.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_Erro.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_ProcessarContabilizacaoInconsistencia.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TF_ProcessarContabilizacaoInconsistencia.h
)
target_include_directories(extrato_module PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_module PUBLIC
  extrato_exception_hook extrato_lookups extrato_framework extrato_report_screens extrato_gridmodel extrato_erp extrato_core
  Qt6::Widgets)

# libextratobancario.so: the three entry points the host resolves. Linked without undefined symbols,
# so it never leans on what a particular host process happens to provide.
add_library(extratobancario SHARED ${CMAKE_CURRENT_LIST_DIR}/ModuleExports.cpp)
target_link_libraries(extratobancario PRIVATE extrato_module extrato_statement_screens)
target_link_options(extratobancario PRIVATE LINKER:--no-undefined)
set_target_properties(extratobancario PROPERTIES OUTPUT_NAME extratobancario)

# The lookup dialogs, the criteria filter and the criteria set that browse screens keep.
add_library(extrato_lookups STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CriteriaSet.cpp ${CMAKE_CURRENT_LIST_DIR}/CriteriaSet.h
  ${CMAKE_CURRENT_LIST_DIR}/CriteriaStatement.cpp ${CMAKE_CURRENT_LIST_DIR}/CriteriaStatement.h
  ${CMAKE_CURRENT_LIST_DIR}/LookupDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/LookupDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/SqlMarkers.cpp ${CMAKE_CURRENT_LIST_DIR}/SqlMarkers.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_FiltroGlobal2.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_FiltroGlobal2.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_PesquisaGlobal.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_PesquisaGlobal.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_PesquisaGlobal2.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_PesquisaGlobal2.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_PesquisaGlobal5.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_PesquisaGlobal5.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_PesquisaGlobal5Report.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_PesquisaGlobal5Report.h
)
target_include_directories(extrato_lookups PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_lookups PUBLIC extrato_framework extrato_gridmodel extrato_dataset extrato_db)

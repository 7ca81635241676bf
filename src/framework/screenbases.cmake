# The bases of the browse and record edit screens, with the title-click sort and the generic listing.
add_library(extrato_screenbases STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TF_DetailGrid5.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_DetailGrid5.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_EntryGrid5.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_EntryGrid5.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_Listagem5.cpp ${CMAKE_CURRENT_LIST_DIR}/TF_Listagem5.h
  ${CMAKE_CURRENT_LIST_DIR}/TitleSort.cpp ${CMAKE_CURRENT_LIST_DIR}/TitleSort.h
)
target_include_directories(extrato_screenbases PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_screenbases PUBLIC extrato_lookups extrato_framework extrato_gridmodel extrato_core
  extrato_report_screens)

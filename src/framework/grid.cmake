# The data-bound grid of the screens: a table view over a data set with per-column cell editors.
target_sources(extrato_framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CodeCellEdit.cpp ${CMAKE_CURRENT_LIST_DIR}/CodeCellEdit.h
  ${CMAKE_CURRENT_LIST_DIR}/DataGrid.cpp ${CMAKE_CURRENT_LIST_DIR}/DataGrid.h
  ${CMAKE_CURRENT_LIST_DIR}/DataGridDelegate.cpp ${CMAKE_CURRENT_LIST_DIR}/DataGridDelegate.h
  ${CMAKE_CURRENT_LIST_DIR}/GridColumn.h
)
target_link_libraries(extrato_framework PUBLIC extrato_gridmodel)

# The table model that shows a data set in a grid; Qt Gui only, no widgets.
add_library(extrato_gridmodel STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DataSetModel.cpp ${CMAKE_CURRENT_LIST_DIR}/DataSetModel.h
)
target_include_directories(extrato_gridmodel PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_gridmodel PUBLIC extrato_dataset extrato_exception_hook Qt6::Gui)

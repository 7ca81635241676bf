include_guard(GLOBAL)
# The data set with cached updates and its update statements; no widgets.
add_library(extrato_dataset STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CachedWrite.cpp ${CMAKE_CURRENT_LIST_DIR}/CachedWrite.h
  ${CMAKE_CURRENT_LIST_DIR}/DataSet.cpp ${CMAKE_CURRENT_LIST_DIR}/DataSet.h
  ${CMAKE_CURRENT_LIST_DIR}/DisplayFormat.cpp ${CMAKE_CURRENT_LIST_DIR}/DisplayFormat.h
  ${CMAKE_CURRENT_LIST_DIR}/FieldText.cpp ${CMAKE_CURRENT_LIST_DIR}/FieldText.h
  ${CMAKE_CURRENT_LIST_DIR}/UpdateSql.cpp ${CMAKE_CURRENT_LIST_DIR}/UpdateSql.h
)
target_include_directories(extrato_dataset PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_dataset PUBLIC extrato_db)

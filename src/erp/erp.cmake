# The ERP database stand-in: schema, stored routines and demo data on SQLite and PostgreSQL.
add_library(extrato_erp STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DatabaseUrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DemoData.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoData.h
  ${CMAKE_CURRENT_LIST_DIR}/ErpDatabase.cpp ${CMAKE_CURRENT_LIST_DIR}/ErpDatabase.h
  ${CMAKE_CURRENT_LIST_DIR}/ErrorWording.cpp ${CMAKE_CURRENT_LIST_DIR}/ErrorWording.h
  ${CMAKE_CURRENT_LIST_DIR}/PostgresRoutines.cpp ${CMAKE_CURRENT_LIST_DIR}/PostgresRoutines.h
  ${CMAKE_CURRENT_LIST_DIR}/PostgresSession.cpp ${CMAKE_CURRENT_LIST_DIR}/PostgresSession.h
  ${CMAKE_CURRENT_LIST_DIR}/RolePassword.cpp ${CMAKE_CURRENT_LIST_DIR}/RolePassword.h
  ${CMAKE_CURRENT_LIST_DIR}/SchemaDdl.cpp ${CMAKE_CURRENT_LIST_DIR}/SchemaDdl.h
  ${CMAKE_CURRENT_LIST_DIR}/SchemaDefinition.cpp ${CMAKE_CURRENT_LIST_DIR}/SchemaDefinition.h
  ${CMAKE_CURRENT_LIST_DIR}/SqlRunner.cpp ${CMAKE_CURRENT_LIST_DIR}/SqlRunner.h
  ${CMAKE_CURRENT_LIST_DIR}/SqliteRoutines.cpp ${CMAKE_CURRENT_LIST_DIR}/SqliteRoutines.h
  ${CMAKE_CURRENT_LIST_DIR}/SqliteSession.cpp ${CMAKE_CURRENT_LIST_DIR}/SqliteSession.h
)
target_include_directories(extrato_erp PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(extrato_erp PUBLIC extrato_db Qt6::Core Qt6::Sql PRIVATE SQLite::SQLite3 PostgreSQL::PostgreSQL)

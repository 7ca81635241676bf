# Timing of the OFX reader on generated files; include this from bench/CMakeLists.txt.
add_executable(ofxreader-bench
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OfxFileGenerator.cpp ${CMAKE_CURRENT_LIST_DIR}/OfxFileGenerator.h
)
target_link_libraries(ofxreader-bench PRIVATE extrato_ofxreader Qt6::Core)

# Builds Dove's resources into a target: the resource script, its include folder, and the
# pictures and sounds it names as dependencies (the resource compiler's dependencies are not
# tracked, so a regenerated picture would otherwise leave a stale program).
#   include(${PROJECT_SOURCE_DIR}/cards/dove/res/dove_res.cmake)
#   dove_resources(<target>)
set(DOVE_RES_DIR ${CMAKE_CURRENT_LIST_DIR})

function(dove_resources target)
  file(GLOB files CONFIGURE_DEPENDS ${DOVE_RES_DIR}/*.bmp ${DOVE_RES_DIR}/*.png ${DOVE_RES_DIR}/*.wav
       ${DOVE_RES_DIR}/*.ico ${DOVE_RES_DIR}/*.cur ${DOVE_RES_DIR}/*.rc ${DOVE_RES_DIR}/*.h)
  target_sources(${target} PRIVATE ${DOVE_RES_DIR}/dove_res.rc)
  target_include_directories(${target} PRIVATE ${DOVE_RES_DIR})
  set_source_files_properties(${DOVE_RES_DIR}/dove_res.rc TARGET_DIRECTORY ${target}
                              PROPERTIES OBJECT_DEPENDS "${files}")
endfunction()

# mavo_embed_resources(<target> [MODULE <name>] MANIFESTS <list>... [DEPENDS <file or target>...])
#
# Makes <target>, an OBJECT library whose one generated source holds the bytes of every file the
# manifests list (see res/tools/res_embed.cpp for their format) and registers them with the module
# <name>, or with the program when MODULE is left out. Link <target> straight into an executable (or a
# shared module): its objects then register the resources before main runs. Files a manifest names
# are tracked through a depfile, so editing one re-embeds it.
function(mavo_embed_resources target)
  cmake_parse_arguments(E "" "MODULE" "MANIFESTS;DEPENDS" ${ARGN})
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${target}_table.cpp)
  set(args)
  if(E_MODULE)
    list(APPEND args --module ${E_MODULE})
  endif()
  foreach(manifest ${E_MANIFESTS})
    list(APPEND args --manifest ${manifest})
  endforeach()
  add_custom_command(
    OUTPUT ${table}
    COMMAND res_embed ${args} --output ${table} --depfile ${table}.d
    DEPENDS res_embed ${E_MANIFESTS} ${E_DEPENDS}
    DEPFILE ${table}.d
    COMMENT "Embedding the resources of ${target}"
    VERBATIM)
  add_library(${target} OBJECT ${table})
  target_link_libraries(${target} PUBLIC platform_res)
endfunction()

# mavo_embed_resources(<target> [MODULE <name> | SHARED] MANIFESTS <list>... [DEPENDS <file or target>...])
#
# Makes <target>, an OBJECT library whose one generated source holds the bytes of every file the
# manifests list (see res/tools/res_embed.cpp for their format) and registers them with the module
# <name>, or with the program when MODULE is left out. Link <target> straight into an executable (or a
# shared module): its objects then register the resources before main runs. Files a manifest names
# are tracked through a depfile, so editing one re-embeds it. SHARED makes the table of a module loaded
# at run time (see mavo_add_resource_module below).
function(mavo_embed_resources target)
  cmake_parse_arguments(E "SHARED" "MODULE" "MANIFESTS;DEPENDS" ${ARGN})
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${target}_table.cpp)
  set(args)
  if(E_MODULE)
    list(APPEND args --module ${E_MODULE})
  endif()
  if(E_SHARED)
    list(APPEND args --shared)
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
  if(E_SHARED)
    # Only the table's header: the module links nothing of the program's.
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  else()
    target_link_libraries(${target} PUBLIC platform_res)
  endif()
endfunction()

# mavo_add_resource_module(<target> FILE_NAME <name> MANIFESTS <list>... [DEPENDS ...])
#
# A module of resources only, loaded at run time with LoadLibrary: a shared object whose file is
# <name> exactly (no "lib" prefix, no suffix added), e.g. a card-image library.
function(mavo_add_resource_module target)
  cmake_parse_arguments(M "" "FILE_NAME" "MANIFESTS;DEPENDS" ${ARGN})
  mavo_embed_resources(${target}_table SHARED MANIFESTS ${M_MANIFESTS} DEPENDS ${M_DEPENDS})
  add_library(${target} MODULE $<TARGET_OBJECTS:${target}_table>)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX "" OUTPUT_NAME ${M_FILE_NAME}
                                             C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
endfunction()

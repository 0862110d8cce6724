# How each show's module goes into a program: zimbrel's as the EmbeddedModule byte array,
# Engine's and quindar's as resources; used by the programs, democap and the tests.

# zimbrel carries its module as the byte array EmbeddedModule (with EmbeddedModule_size) of
# unit kelv_remi: zimbrel_add_kelv_remi(<target> [MODULE file] [LIMIT bytes]) compiles
# ${ZIMBREL_MODULE} (or the file named) into the target, its first LIMIT bytes when given.
function(zimbrel_add_kelv_remi target)
  cmake_parse_arguments(PARSE_ARGV 1 EMBED "" "MODULE;LIMIT" "")
  if(NOT EMBED_MODULE)
    set(EMBED_MODULE ${ZIMBREL_MODULE})
  endif()
  set(limit)
  if(EMBED_LIMIT)
    set(limit -DLIMIT=${EMBED_LIMIT})
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_kelv_remi.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${EMBED_MODULE} -DOUTPUT=${source} -DSYMBOL=EmbeddedModule ${limit}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${EMBED_MODULE} ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    COMMENT "Embedding ${EMBED_MODULE} as kelv_remi"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
  add_dependencies(${target} music_modules)
endfunction()

# Builds the module file into a program as resource NAME of type MUSIC, once the composer has
# written it; with no file named the program runs silently.
function(demos_add_music_resource target name module)
  if(module)
    demos_add_resources(${target} ${name} MUSIC ${module})
    add_dependencies(${target} music_modules)
  endif()
endfunction()

# Builds the title module into a program; without the composer's option it runs silently.
function(engine_add_title_module target)
  demos_add_music_resource(${target} TITLE "${ENGINE_MODULE}")
endfunction()

# Builds the main module into a program; without the composer's option it runs silently.
function(quindar_add_main_module target)
  demos_add_music_resource(${target} MAINMUSIC "${QUINDAR_MODULE}")
endfunction()

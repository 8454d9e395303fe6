# One include root per library, so that the compiler holds the layering: a file can include a
# layer's header only when its target links that layer.
#
# palvern_public_headers(TARGET HEADER...): TARGET's public face. Each HEADER (a path below the
# project's root, such as conversion/EntitySubstitution.h) gets a one-line forwarding header at
# the same path below TARGET's own include root in the build tree, and that root becomes
# TARGET's public include directory. Everything else in a layer's folder is its own: its files
# include those headers by their own path ("BlockConversion.h", "avx512/Lanes.h"), and no other
# layer can name them. Tests, benchmarks and fuzz targets, which check internals too, see the
# whole source tree (palvern_sees_internals).
function(palvern_public_headers target)
    set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
    foreach(header IN LISTS ARGN)
        set(real ${PROJECT_SOURCE_DIR}/${header})
        if(NOT EXISTS ${real})
            message(FATAL_ERROR "palvern_public_headers(${target}): no ${header}")
        endif()
        file(CONFIGURE OUTPUT ${root}/${header}
             CONTENT "// The public header ${header}, as the layer's include root shows it.\n#include \"${real}\"\n"
             @ONLY)
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# palvern_sees_internals(TARGET): a test, benchmark or fuzz target that includes any layer's
# headers, internals too, by their path below the project's root. It still links only what it
# names.
function(palvern_sees_internals target)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

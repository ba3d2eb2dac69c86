# Writes OUT: one C++ string per shader file in SOURCES (a ;-list), named by the file's name
# with dots turned to underscores ("mesh.vert.glsl" -> render::shaders::mesh_vert).
set(text "// Made at build time from src/platform/render/shaders/*.glsl.\n#include \"platform/render/Shaders.h\"\n\nnamespace render::shaders {\n")
foreach(f ${SOURCES})
  get_filename_component(name ${f} NAME)
  string(REGEX REPLACE "\\.glsl$" "" name ${name})
  string(REPLACE "." "_" name ${name})
  file(READ ${f} body)
  string(APPEND text "\nconst char* const ${name} = R\"glsl(${body})glsl\";\n")
endforeach()
string(APPEND text "\n}  // namespace render::shaders\n")
file(WRITE ${OUT}.tmp "${text}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)

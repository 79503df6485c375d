# Regras comuns dos alvos do projeto: avisos como erros só no nosso código.
function(zm_avisos alvo)
  target_compile_options(${alvo} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-error=deprecated-declarations)
endfunction()

# Biblioteca de uma pasta: todos os .cpp dela (menos main.cpp).
function(zm_biblioteca alvo)
  cmake_parse_arguments(A "" "" "PASTAS;LIGA" ${ARGN})
  set(fontes)
  foreach(p ${A_PASTAS})
    file(GLOB f CONFIGURE_DEPENDS ${p}/*.cpp ${p}/*.h ${p}/*.qrc)
    list(APPEND fontes ${f})
  endforeach()
  list(FILTER fontes EXCLUDE REGEX "/main\\.cpp$")
  if(NOT fontes)
    return()
  endif()
  add_library(${alvo} STATIC ${fontes})
  target_include_directories(${alvo} PUBLIC ${A_PASTAS})
  target_link_libraries(${alvo} PUBLIC ${A_LIGA})
  zm_avisos(${alvo})
  zm_pch(${alvo})
endfunction()

# Programa: main.cpp da pasta ligado à biblioteca da pasta.
function(zm_programa nome pasta biblioteca)
  if(NOT EXISTS ${pasta}/main.cpp OR NOT TARGET ${biblioteca})
    return()
  endif()
  add_executable(${nome} ${pasta}/main.cpp)
  target_link_libraries(${nome} PRIVATE ${biblioteca})
  zm_avisos(${nome})
  install(TARGETS ${nome} RUNTIME DESTINATION .)
endfunction()

# Cabeçalhos pré-compilados: o Qt domina o tempo de compilação (máquinas de 2 núcleos na CI).
option(ZM_PCH "Cabeçalhos pré-compilados" ON)
function(zm_pch alvo)
  if(ZM_PCH)
    target_precompile_headers(${alvo} PRIVATE
      <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash> <QtCore/QObject>
      <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> <QtWidgets/QWidget> ${ARGN})
  endif()
endfunction()

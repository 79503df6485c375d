# Regras comuns dos alvos do projeto: avisos como erros só no nosso código.
function(zm_avisos alvo)
  target_compile_options(${alvo} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-error=deprecated-declarations)
endfunction()

# Biblioteca de uma pasta: todos os .cpp dela (menos main.cpp). A raiz do código é a única
# pasta de inclusão: um #include diz onde o arquivo mora ("shared/zDialogos.h").
# TELAS: a biblioteca usa widgets (recebe o QWidget no cabeçalho pré-compilado).
function(zm_biblioteca alvo)
  cmake_parse_arguments(A "TELAS" "" "PASTAS;LIGA" ${ARGN})
  set(fontes)
  foreach(p ${A_PASTAS})
    file(GLOB f CONFIGURE_DEPENDS ${p}/*.cpp ${p}/*.h ${p}/*.qrc)
    list(APPEND fontes ${f})
  endforeach()
  list(FILTER fontes EXCLUDE REGEX "/main\\.cpp$")
  if(NOT fontes)
    message(FATAL_ERROR "${alvo}: nenhum fonte em ${A_PASTAS}")
  endif()
  add_library(${alvo} STATIC ${fontes})
  target_include_directories(${alvo} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${alvo} PUBLIC ${A_LIGA})
  zm_avisos(${alvo})
  if(A_TELAS)
    zm_pch(${alvo} telas <QtWidgets/QWidget>)
  else()
    zm_pch(${alvo} nucleo)
  endif()
endfunction()

# Programa: main.cpp da pasta ligado à biblioteca da pasta.
function(zm_programa nome pasta biblioteca)
  add_executable(${nome} ${pasta}/main.cpp ${ZM_FONTES_EXECUTAVEL})
  target_link_libraries(${nome} PRIVATE ${biblioteca})
  zm_avisos(${nome})
  install(TARGETS ${nome} RUNTIME DESTINATION .)
endfunction()

# Cabeçalhos pré-compilados: o Qt domina o tempo de compilação (máquinas de 2 núcleos na CI).
# Cada .gch tem uns 200 MB: os alvos de mesmo grupo (mesmas opções e cabeçalhos) usam o do
# primeiro, senão o build com sanitizadores não cabe no disco de uma máquina de CI.
option(ZM_PCH "Cabeçalhos pré-compilados" ON)
function(zm_pch alvo grupo)
  if(NOT ZM_PCH)
    return()
  endif()
  get_property(doador GLOBAL PROPERTY ZM_PCH_${grupo})
  if(doador)
    target_precompile_headers(${alvo} REUSE_FROM ${doador})
  else()
    target_precompile_headers(${alvo} PRIVATE
      <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash> <QtCore/QObject>
      <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> ${ARGN})
    set_property(GLOBAL PROPERTY ZM_PCH_${grupo} ${alvo})
  endif()
endfunction()

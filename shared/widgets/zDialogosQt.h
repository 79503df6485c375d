#pragma once
#include "shared/zDialogos.h"

namespace zDialogos {

// Caixas e diálogos de verdade, do Qt: o provedor padrão da aplicação gráfica (TzAplicacao).
std::unique_ptr<Provedor> CriarProvedorQt();

} // namespace zDialogos

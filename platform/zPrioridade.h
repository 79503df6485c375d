#pragma once

// Prioridade do processo: a execução automática cede a CPU e o disco ao servidor do ERP.
namespace zPrioridade {

inline constexpr int NiceAutomatico = 10;
inline constexpr int ClasseIoMelhorEsforco = 2; // IOPRIO_CLASS_BE
inline constexpr int NivelIoAutomatico = 7;     // o mais baixo da classe

// Nice 10 (nunca sobe uma prioridade que já está mais baixa) e E/S "best-effort" nível 7, para
// esta thread e as que ela criar depois (as threads do zip, os programas filhos).
// Falso quando o sistema recusa uma das duas.
bool BaixarPrioridade();

} // namespace zPrioridade

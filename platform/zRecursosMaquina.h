#pragma once
#include <cstdint>

// Memória e processadores desta máquina.
namespace zRecursosMaquina {

// Memória física instalada em bytes; 0 quando o sistema não informa.
int64_t MemoriaFisica();

// Processadores lógicos em uso; ao menos 1.
int QuantidadeProcessadores();

// Processadores em que este processo pode rodar (taskset, cpuset); ao menos 1.
int ProcessadoresDisponiveis();

} // namespace zRecursosMaquina

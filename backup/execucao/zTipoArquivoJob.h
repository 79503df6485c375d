#pragma once

// Tipo de arquivo dos jobs: o registro do usuário a cada início e o tipo MIME do pacote instalado
// saem destes nomes.
inline constexpr const char *NomeTipoJob = "zBackup";
inline constexpr const char *ExtensaoJob = "zbk"; // sem ponto

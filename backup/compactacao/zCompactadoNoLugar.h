#pragma once
#include <QString>

// Os compactados do 7-Zip são feitos numa pasta privada da pasta de destino e só ganham o nome
// final inteiros, com o acesso dos compactados (0600, ou 0640 com GrupoArquivos). O zip já nasce
// assim no gravador (TzDestinoZip).

// Põe _AFeito no lugar de _AFinal; devolve a mensagem da falha, vazia quando deu certo.
QString PorCompactadoNoLugar(const QString &_AFeito, const QString &_AFinal);

#pragma once
#include "backup/execucao/zFalhaExecucao.h"

#include <QString>
#include <QStringList>

// As linhas de "Pastas/Arquivos para Backup" que não podem entrar em arquivo nenhum: sem esta
// conferência uma pasta que não existe dá um arquivo vazio e "Backup Finalizado!".

// Uma falha por linha de origem (as de divisão "_" ficam de fora), com o número e a linha: a
// pasta da linha (ou a pasta da máscara) que não existe ou não pode ser lida, o arquivo que não
// existe ou não pode ser lido, a pasta escrita sem "/" no fim (que não empacota nada dela).
TzFalhasExecucao FalhasDasOrigens(const QStringList &_ALinhas);
// O texto de cada uma.
QStringList ProblemasDasOrigens(const QStringList &_ALinhas);

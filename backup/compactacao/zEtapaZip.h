#pragma once
#include "backup/compactacao/zPreCompressaoFbk.h"
#include "backup/execucao/zBackupTipos.h"
#include "backup/execucao/zContextoEtapa.h"

#include <QHash>

// A etapa do zip próprio: para cada nome de cada arquivo, um .zip em DirDestino com os
// arquivos das origens menos as exclusões. Cada zip que falha vira uma entrada de Erros e os
// outros continuam. EmCurso fica ligado durante a etapa; a linha de situação mostra o arquivo
// que está sendo empacotado. Devolve o SHA-256 de cada zip que ficou, pelo nome, somado
// enquanto era gravado (um nome que falta se lê do arquivo).
struct TzContextoZip
{
    TzContextoEtapa Etapa;
    QString Exclusoes; // o memo de exclusões, uma por linha
    // Os .FBK comprimidos enquanto o gbak gravava; nulo: tudo é comprimido aqui.
    const TzPreCompressaoFbk *PreCompressao = nullptr;
};

QHash<QString, QString> ExecutarEtapaZip(const TzContextoZip &_AContexto, const TBackupFileLista &_AArquivos);

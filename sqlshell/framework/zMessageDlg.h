#pragma once
#include "shared/zDialogos.h"

#include <QStringList>

// Caixa de mensagem do framework com botões de texto dado, na ordem. Devolve o índice do botão
// escolhido (-1: nenhum). _AContextoAjuda 0: sem ajuda (não há ajuda nesta caixa).
int zMessageDlg(const QString &_AMensagem, zDialogos::Tipo _ATipo, const QStringList &_ABotoes, int _AContextoAjuda);

#pragma once
#include <QString>

// O banco novo que toma o lugar de outro (ou o serve) abre para quem abria o antigo: o modo do
// modelo, o dono e o grupo dele. Só o root dá um arquivo a outro dono; um usuário comum dá o
// grupo quando é membro dele. Sem modelo, o banco fica só do usuário (0600).
// Devolve o que não pôde ser copiado ("o dono ficou X, não Y..."; "" quando tudo foi); o modo
// que não se aplica é EzErro.
QString CopiarAcesso(const QString &_ABanco, const QString &_AModelo);

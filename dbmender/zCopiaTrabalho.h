#pragma once
#include <QString>

#include <sys/types.h>

// A cópia de um banco danificado em que o conserto e o backup trabalham: o original só é lido.
// Nasce na pasta do original com um nome temporário (a limpeza das sobras de uma execução
// morta a reconhece), só do usuário, e sai no fim, se ainda for a mesma que se fez.
class TzCopiaTrabalho
{
public:
    // Copia com a trava do original tomada (o servidor não conecta no meio). EzBancoEmUso
    // quando ele está aberto; EzErro quando não dá para copiar.
    explicit TzCopiaTrabalho(const QString &_AOriginal);
    ~TzCopiaTrabalho();
    TzCopiaTrabalho(const TzCopiaTrabalho &) = delete;
    TzCopiaTrabalho &operator=(const TzCopiaTrabalho &) = delete;

    const QString &Caminho() const { return FCaminho; }
    // A linha do log que diz onde as ferramentas trabalham.
    QString LinhaRegistro() const
    {
        return QStringLiteral("Cópia de trabalho (o original não é alterado): ") + FCaminho;
    }

private:
    QString FCaminho;
    dev_t FDispositivo = 0;
    ino_t FInode = 0;
};

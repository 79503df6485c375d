#pragma once
#include "platform/zExcecao.h"

#include <QByteArray>
#include <QList>
#include <QString>

// O que há dentro de um compactado (zip ou 7z), como ele guarda: o nome nos bytes gravados,
// o tipo, o tamanho, o modo e a hora de cada entrada.

enum class TzTipoEntrada { Arquivo, Pasta, Atalho };
enum class TzFormatoArquivo { Zip, SeteZip };

struct TzEntradaArquivo
{
    QByteArray Nome; // como gravado: pode ter "/" no começo, ".." ou bytes que não são UTF-8
    TzTipoEntrada Tipo = TzTipoEntrada::Arquivo;
    qint64 Tamanho = 0;
    unsigned Modo = 0;    // bits de permissão do Unix; 0 quando o compactado não os traz
    qint64 HoraUnix = -1; // modificação, em segundos UTC; -1 sem hora
    qint64 Indice = -1;   // posição no compactado (zip)
    bool Cifrada = false; // o conteúdo pede senha

    QString Exibicao() const; // o nome para mostrar
    // Um backup do gbak (".FBK" ou ".GBK", qualquer caixa) que se restaura como banco.
    bool EhBackupFirebird() const;
};

struct TzConteudoArquivo
{
    TzFormatoArquivo Formato = TzFormatoArquivo::Zip;
    QList<TzEntradaArquivo> Entradas;
};

// O compactado não se lê (formato, estrutura, peça faltando) ou a senha não serve.
class EzArquivoIlegivel : public EzErro
{
public:
    explicit EzArquivoIlegivel(const QString &_AMensagem, bool _ASenha = false) : EzErro(_AMensagem), FSenha(_ASenha) {}
    bool Senha() const { return FSenha; } // a senha falta ou está errada
private:
    bool FSenha;
};

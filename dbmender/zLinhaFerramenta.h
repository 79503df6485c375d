#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// Linha de comando do gfix e do gbak em duas formas: a registrada no log, com a senha
// mascarada, e a executada, sem a senha, que segue no ambiente do filho (ISC_PASSWORD).
class TzLinhaFerramenta
{
public:
    explicit TzLinhaFerramenta(const QString &_APrograma);

    // Chaves fixas, tal qual ("-v -full").
    TzLinhaFerramenta &Chaves(const QString &_AChaves);
    // Caminho ou usuário: entre aspas quando tem branco.
    TzLinhaFerramenta &Valor(const QString &_AValor);
    // Caminho de arquivo: como Valor, mas nunca lido como chave ("-x.fdb" vai como "./-x.fdb").
    TzLinhaFerramenta &Arquivo(const QString &_ACaminho);
    // Chave da senha e a senha: só aparecem no registro, mascaradas.
    TzLinhaFerramenta &Senha(const QString &_AChave, const QString &_ASenha);

    QString Programa() const { return FPrograma; }
    // Forma registrada: programa, argumentos e a senha em asteriscos.
    QString Registro() const;
    // Argumentos executados, sem a senha: cada caminho é um argumento inteiro, mesmo com aspas
    // no nome, que o Linux permite e a divisão da linha em brancos e aspas estragaria.
    QStringList Argumentos() const;
    // Variáveis do ambiente do filho.
    QHash<QString, QString> Ambiente() const;

    static QString Citar(const QString &_ATexto);
    static const QString Mascara;

private:
    struct Parte
    {
        QString texto;       // como aparece no registro
        QStringList valores; // como chega à ferramenta (a senha não chega: vai no ambiente)
    };
    QString FPrograma;
    QList<Parte> FPartes;
    QString FSenha;
    bool FTemSenha = false;
};

struct TzFerramentas
{
    QString Gfix;
    QString Gbak;
    QString Usuario;
    QString Senha;
    QString PageSize; // OpcaoPageSize
};

// "" para o item 0 ("Manter o mesmo"); senão "-PAGE_SIZE " + o tamanho escolhido.
QString OpcaoPageSize(int _AIndice, const QString &_ATexto);

TzLinhaFerramenta LinhaValidacao(const TzFerramentas &_AFerramentas, const QString &_ABanco);
TzLinhaFerramenta LinhaConserto(const TzFerramentas &_AFerramentas, const QString &_ABanco);
// _AChaves: as da tentativa ("-ignore ..."), vazio no backup da reconstrução.
TzLinhaFerramenta LinhaBackup(const TzFerramentas &_AFerramentas, const QString &_AChaves, const QString &_ABanco,
                              const QString &_ABackup);
// _AChaves: "-c" ou "-c -I". _ALog vazio: _ABanco + ".log".
TzLinhaFerramenta LinhaRestauracao(const TzFerramentas &_AFerramentas, const QString &_AChaves, const QString &_ABackup,
                                   const QString &_ABanco, const QString &_ALog = {});

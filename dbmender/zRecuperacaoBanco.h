#pragma once
#include "dbmender/zContextoDbMender.h"
#include "dbmender/zMovimentosArquivo.h"

#include <QString>

// Validação com o gfix e a recuperação: conserto, três backups cada vez mais tolerantes e
// duas restaurações, a segunda sem índices só para provar que o backup restaura.
class TzRecuperacaoBanco
{
public:
    explicit TzRecuperacaoBanco(const TzContextoDbMender &_AContexto);

    // Lança EzErro quando a caixa do banco nomeia um backup.
    static void ExigirBanco(const QString &_ABanco);

    // Registra a linha do gfix e devolve o que ele imprimiu (vazio: sem erro).
    QString Validar(const QString &_ABanco);
    // Texto da mensagem do veredito.
    static QString MensagemValidacao(const QString &_ASaidaGfix);

    enum class Resultado { Restaurado, ComPerdas, SoBackup, Falhou };
    // A sequência inteira para o texto da caixa do banco. Restaurado: há um banco novo em
    // FGDBnw com tudo o que o arquivo tinha; ComPerdas: há, mas faltam registros (o relatório
    // diz onde); SoBackup: o backup FGBK restaura, mas só sem índices.
    Resultado Recuperar(const QString &_ABanco);

    static const QString TextoInicial;

private:
    bool TentarBackup(const QString &_AChaves, QString &_AResultado);
    bool Restaurar(const QString &_AChaves, const QString &_ATitulo, QString &_AResultado);
    void Informar(const QString &_AMensagem) const;
    void Registrar(const QString &_ALinha) const { FContexto.Log.Registrar(_ALinha); }

    TzContextoDbMender FContexto;
    TzCaminhosAcao &FCaminhos;
    TzMovimentosArquivo FMovimentos;
    int FTentativa = 0;
    QString FLido;                            // a cópia de trabalho que o conserto e o backup leem
    QList<QPair<QString, qint64>> FNoArquivo; // gstat -r na cópia, antes do conserto
};

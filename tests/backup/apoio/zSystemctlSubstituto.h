#pragma once
#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

// Um "systemctl" no começo do PATH que registra as chamadas e imita o que o de verdade deixa
// na pasta (o link do enable), com XDG_CONFIG_HOME e XDG_RUNTIME_DIR numa pasta temporária.
// O ambiente anterior volta no destrutor.
class TzSystemctlSubstituto
{
public:
    TzSystemctlSubstituto() = default;
    ~TzSystemctlSubstituto();
    TzSystemctlSubstituto(const TzSystemctlSubstituto &) = delete;
    TzSystemctlSubstituto &operator=(const TzSystemctlSubstituto &) = delete;

    bool Preparar();
    QString Pasta() const { return FPasta.path(); }

    // Argumentos de cada chamada, na ordem.
    QStringList Chamadas() const;
    void LimparChamadas();
    // As chamadas cujos argumentos contêm _ATrecho falham como sem gerente do usuário.
    void Falhar(const QString &_ATrecho);
    // PATH original: o systemctl do sistema, sem gerente na pasta temporária.
    void UsarOVerdadeiro();
    // PATH sem nenhum systemctl.
    void SemSystemctl();

private:
    void Trocar(const char *_ANome, const QByteArray &_AValor);
    QTemporaryDir FPasta;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> FAnteriores;
    QByteArray FPathOriginal;
};

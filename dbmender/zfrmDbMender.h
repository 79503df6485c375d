#pragma once
#include "dbmender/zContextoDbMender.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TzRadioGroup;

// Assistente de reparo: três páginas sem abas, percorridas só pelos botões de baixo.
class TzFrmVisual1 : public QWidget
{
    Q_OBJECT

public:
    // _AArgumentos: os argumentos do programa, sem o nome dele; o primeiro é o banco ou backup.
    explicit TzFrmVisual1(const QStringList &_AArgumentos = {}, QWidget *_AParent = nullptr);

    // Páginas.
    QTabWidget *zPageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QWidget *TabSheet4 = nullptr;

    // Página "Arquivos".
    QLineEdit *zEditGDB = nullptr;
    QToolButton *zSpeedButtonBancoDeDados = nullptr;
    QLineEdit *zEditgfix = nullptr;
    QToolButton *zSpeedButtonGfix = nullptr;
    QLineEdit *zEditgbak = nullptr;
    QToolButton *zSpeedButtonGbak = nullptr;
    QLineEdit *EditUsuario = nullptr;
    QLineEdit *EditSenha = nullptr;
    QComboBox *cBoxPageSize = nullptr;
    QPushButton *ButtonReconstruir = nullptr;
    QPushButton *ButtonArrumar = nullptr;
    QPushButton *ButtonCopiaSegura = nullptr;

    // Página "Verificar".
    TzRadioGroup *RadioGroupTemErro = nullptr;
    QPushButton *ButtonRepetir = nullptr;
    QPushButton *ButtonBackupRestore = nullptr;

    // Página "Recuperar".
    QPlainTextEdit *MemoResultado = nullptr;

    // Barra de baixo.
    QPushButton *zButtonAnterior = nullptr;
    QPushButton *zButtonProximo = nullptr;
    QPushButton *ButtonFirebirdConf = nullptr;
    QPushButton *ButtonCopiarUDFs = nullptr;

    // Caminhos da ação em curso.
    TzCaminhosAcao Caminhos;

    enum Veredito { Nenhum = -1, Sim = 0, Nao = 1 };

    bool ConferirVersoes();

public slots:
    void zButtonProximoClick();
    void zButtonAnteriorClick();
    void ButtonRepetirClick();
    void ButtonArrumarClick();
    // Os três botões de reconstrução; só a cópia segura muda o caminho.
    void ButtonReconstruirClick(QPushButton *_ABotao);
    void ButtonFirebirdConfClick();
    void ButtonCopiarUDFsClick();
    void zEditGDBChange();

private:
    void FormCreate(const QStringList &_AArgumentos);
    void MontarControles();
    void LigarEventos();
    void EscolherArquivo(QLineEdit *_ACaixa, const QString &_AFiltro);

    bool zPageControl1Changing();
    void zPageControl1Change();
    void MoverGuardado(int _APasso);
    void DefinirTitulo();

    void Validar();
    void Recuperar();

    TzContextoDbMender Contexto();
    void Registrar(const QString &_ATexto);
    void MostrarFimDoLog();

    QString FDirPrograma;
};

#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Procura, num fluxo de bytes entregue em pedaços, a primeira marca de compilação do Firebird:
// duas letras, "-", uma letra e "a.b.c.d" ("LI-V3.0.11.33637"). A marca pode cair entre dois
// pedaços. A marca de compatibilidade com o InterBase ("LI-V6.3.11.x Firebird 3.0") é pulada:
// quando a marca vem seguida de " Firebird x.y", a versão tem de começar por x.y.
class TzProcuraMarcaFirebird
{
public:
    // Entrega mais bytes; depois de achada a marca, o resto é ignorado.
    void Alimentar(QByteArrayView _ABytes);
    // Fim do fluxo: decide o que ficou pendente.
    void Terminar();

    bool Achou() const { return !FVersao.isEmpty(); }
    // "a.b.c.d" com os números em decimal; vazio quando não achou.
    QString Versao() const { return FVersao; }

private:
    void Varrer();
    QByteArray FPendente;
    QString FVersao;
    bool FFim = false;
};

// Versão da primeira marca nos bytes (todos de uma vez).
QString VersaoMarcaFirebird(QByteArrayView _ABytes);

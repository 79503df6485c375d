#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Avisos das sessões de rede que não são falhas (uma senha que foi em texto puro para um host
// permitido). Quem roda a execução os recebe enquanto uma coleta vive, cada texto uma vez só
// (um host usado a cada arquivo avisa uma vez); sem coleta, somem.
class TzColetaAvisosRede
{
public:
    explicit TzColetaAvisosRede(std::function<void(const QString &)> _AAoAvisar);
    ~TzColetaAvisosRede();
    TzColetaAvisosRede(const TzColetaAvisosRede &) = delete;
    TzColetaAvisosRede &operator=(const TzColetaAvisosRede &) = delete;

private:
    friend void AvisarRede(const QString &_AAviso);
    std::function<void(const QString &)> FAoAvisar;
    QStringList FVistos;
    TzColetaAvisosRede *FAnterior;
};

void AvisarRede(const QString &_AAviso);

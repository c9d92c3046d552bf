// Textured quads: copies with point, linear or bicubic filtering, rectangle copies,
// transformed and untextured quads, an alpha-only clear, and colour-space conversion of the
// engine's working space (sRGB gamma, sRGB linear, ACEScg) into an output space. Corners come
// from the vertex index; no vertex buffer is bound.

#define ColourSpace_SRGBGamma 0
#define ColourSpace_SRGBLinear 1
#define ColourSpace_ACEScg 2
#define ColourSpace_P3Linear 3
#define ColourSpace_DCIP3 4
#define ColourSpace_P3D65 5
#define ColourSpace_Rec2020 6
#define ColourSpace_P3Display 7
#define ColourSpace_Rec709 8

Texture2D<float4> InputTexture : TEXTUREMAP;
float4x4 Transform : TRANSFORM;
float2 Scaling : SCALE;
float2 Offset : OFFSET;
float4 BorderColour : BORDERCOLOUR;
float4 QuadColour : QUADCOLOUR;
int OutputAlphaAsRGB : OUTPUTALPHAASRGB;
int OutputColourSpace : OUTPUTCOLOURSPACE;
float4 SourceRect : SOURCERECT;
float4 DestRect : DESTRECT;
int FlipXUV : FLIPXUV;
int FlipYUV : FLIPYUV;

SamplerState LinearSampler
{
    Filter = MIN_MAG_LINEAR_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
};

SamplerState PointSampler
{
    Filter = MIN_MAG_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
};

SamplerState BicubicFilterWrapSampler
{
    Filter = MIN_MAG_LINEAR_MIP_POINT;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
};

BlendState NoBlend
{
    BlendEnable[0] = FALSE;
};

BlendState LinearBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend[0] = SRC_ALPHA;
    DestBlend[0] = INV_SRC_ALPHA;
    BlendOp[0] = ADD;
    SrcBlendAlpha[0] = ONE;
    DestBlendAlpha[0] = ONE;
    BlendOpAlpha[0] = ADD;
};

BlendState WriteAlphaBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend[0] = ZERO;
    DestBlend[0] = ONE;
    BlendOp[0] = ADD;
    SrcBlendAlpha[0] = ONE;
    DestBlendAlpha[0] = ZERO;
    BlendOpAlpha[0] = ADD;
};

DepthStencilState NoDepth
{
    DepthEnable = FALSE;
    DepthWriteMask = ZERO;
};

RasterizerState NoCull
{
    FillMode = SOLID;
    CullMode = NONE;
    DepthBias = 0;
    ScissorEnable = FALSE;
};

struct VSOutput
{
    float4 pos : SV_Position;
    float2 uv : TEXCOORD0;
};

static const float2 VertexPositions[6] = { float2(-1, 1), float2(-1, -1), float2(1, 1), float2(1, 1), float2(-1, -1), float2(1, -1) };
static const float2 RectPositions[6] = { float2(0, 1), float2(0, 0), float2(1, 1), float2(1, 1), float2(0, 0), float2(1, 0) };

VSOutput VS_Main(uint vertexId : SV_VertexID)
{
    VSOutput o;
    float2 p = VertexPositions[vertexId % 6];
    o.pos = float4((p - Offset) * Scaling, 0, 1);
    o.uv = float2((p.x + 1) * 0.5, 1 - (p.y + 1) * 0.5);
    return o;
}

VSOutput VS_RectMain(uint vertexId : SV_VertexID)
{
    VSOutput o;
    float2 r = RectPositions[vertexId % 6];
    float2 p = DestRect.xy + r * (DestRect.zw - DestRect.xy);
    o.pos = float4(p * 2 - 1, 0, 1);
    float2 uv = SourceRect.xy + r * (SourceRect.zw - SourceRect.xy);
    o.uv = float2(uv.x, 1 - uv.y);
    return o;
}

VSOutput VS_GeometryTransform(uint vertexId : SV_VertexID)
{
    VSOutput o;
    float2 p = VertexPositions[vertexId % 6];
    o.pos = mul(float4(p, 0, 1), Transform);
    o.uv = float2((p.x + 1) * 0.5, 1 - (p.y + 1) * 0.5);
    return o;
}

float2 FlipUV(float2 uv)
{
    if (FlipXUV != 0)
        uv.x = 1 - uv.x;
    if (FlipYUV != 0)
        uv.y = 1 - uv.y;
    return uv;
}

float4 AlphaAsRGB(float4 c)
{
    if (OutputAlphaAsRGB != 0)
        return float4(c.a, c.a, c.a, 1);
    return c;
}

// Cubic B-spline from four bilinear fetches.
float4 SampleBicubic(float2 uv)
{
    float width, height;
    InputTexture.GetDimensions(width, height);
    float2 s = float2(width, height);
    float2 c = uv * s - 0.5;
    float2 i = floor(c);
    float2 f = c - i;
    float2 w0 = (1 - f) * (1 - f) * (1 - f) / 6;
    float2 w1 = 2.0 / 3.0 - 0.5 * f * f * (2 - f);
    float2 w2 = 2.0 / 3.0 - 0.5 * (1 - f) * (1 - f) * (1 + f);
    float2 w3 = f * f * f / 6;
    float2 g0 = w0 + w1;
    float2 g1 = w2 + w3;
    float2 h0 = (w1 / g0 - 0.5 + i) / s;
    float2 h1 = (w3 / g1 + 1.5 + i) / s;
    float4 t00 = InputTexture.SampleLevel(BicubicFilterWrapSampler, float2(h0.x, h0.y), 0);
    float4 t10 = InputTexture.SampleLevel(BicubicFilterWrapSampler, float2(h1.x, h0.y), 0);
    float4 t01 = InputTexture.SampleLevel(BicubicFilterWrapSampler, float2(h0.x, h1.y), 0);
    float4 t11 = InputTexture.SampleLevel(BicubicFilterWrapSampler, float2(h1.x, h1.y), 0);
    float4 top = (g0.x * t00 + g1.x * t10) / (g0.x + g1.x);
    float4 bottom = (g0.x * t01 + g1.x * t11) / (g0.x + g1.x);
    return (g0.y * top + g1.y * bottom) / (g0.y + g1.y);
}

float4 PS_MainPoint2(VSOutput i) : SV_Target
{
    return AlphaAsRGB(InputTexture.Sample(PointSampler, FlipUV(i.uv)));
}

float4 PS_MainLinear2(VSOutput i) : SV_Target
{
    return AlphaAsRGB(InputTexture.Sample(LinearSampler, FlipUV(i.uv)));
}

float4 PS_MainBicubic2(VSOutput i) : SV_Target
{
    return AlphaAsRGB(SampleBicubic(FlipUV(i.uv)));
}

float4 PS_MainPoint(VSOutput i) : SV_Target
{
    return InputTexture.Sample(PointSampler, i.uv);
}

float4 PS_MainPointColour(VSOutput i) : SV_Target
{
    return InputTexture.Sample(PointSampler, i.uv) * QuadColour;
}

float4 PS_Clear(VSOutput i) : SV_Target
{
    return float4(1, 1, 1, 1);
}

float4 PS_UntexturedQuad(VSOutput i) : SV_Target
{
    return BorderColour;
}

// ---- colour ------------------------------------------------------------------------------

static const float HALF_MAX = 65504.0;
static const float HALF_MIN = 6.10352e-5;

static const float3x3 AP0_2_AP1 = { 1.4514393161, -0.2365107469, -0.2149285693,
                                    -0.0765537734, 1.1762296998, -0.0996759264,
                                    0.0083161484, -0.0060324498, 0.9977163014 };
static const float3x3 AP1_2_AP0 = { 0.6954522414, 0.1406786965, 0.1638690622,
                                    0.0447945634, 0.8596711185, 0.0955343182,
                                    -0.0055258826, 0.0040252103, 1.0015006723 };
static const float3x3 AP1_2_XYZ = { 0.6624541811, 0.1340042065, 0.1561876870,
                                    0.2722287168, 0.6740817658, 0.0536895174,
                                    -0.0055746495, 0.0040607335, 1.0103391003 };
static const float3x3 XYZ_2_AP1 = { 1.6410233797, -0.3248032942, -0.2364246952,
                                    -0.6636628587, 1.6153315917, 0.0167563477,
                                    0.0117218943, -0.0082844420, 0.9883948585 };
static const float3 AP1_RGB2Y = float3(0.2722287168, 0.6740817658, 0.0536895174);
static const float3x3 D60_2_D65_CAT = { 0.98722400, -0.00611327, 0.01595330,
                                        -0.00759836, 1.00186000, 0.00533002,
                                        0.00307257, -0.00509595, 1.08168000 };
static const float3x3 XYZ_2_REC709 = { 3.2409699419, -1.5373831776, -0.4986107603,
                                       -0.9692436363, 1.8759675015, 0.0415550574,
                                       0.0556300797, -0.2039769589, 1.0569715142 };
static const float3x3 SRGB_2_XYZ = { 0.4124564, 0.3575761, 0.1804375,
                                     0.2126729, 0.7151522, 0.0721750,
                                     0.0193339, 0.1191920, 0.9503041 };
static const float3x3 XYZ_2_DCIP3 = { 2.7253940305, -1.0180030062, -0.4401631952,
                                      -0.7951680258, 1.6897320548, 0.0226471906,
                                      0.0412418914, -0.0876390192, 1.1009293786 };
static const float3x3 XYZ_2_REC2020 = { 1.7166511880, -0.3556707838, -0.2533662814,
                                        -0.6666843518, 1.6164812366, 0.0157685458,
                                        0.0176398574, -0.0427706133, 0.9421031212 };
static const float3x3 XYZ_2_P3 = { 2.4039, -0.9899, -0.3976,
                                   -0.8422, 1.7988, 0.0160,
                                   0.0482, -0.0974, 1.2740 };
static const float3x3 SRGB_2_ACESCG = { 0.61319, 0.33951, 0.04737,
                                        0.07021, 0.91634, 0.01345,
                                        0.02062, 0.10957, 0.86961 };

float3 SRGBDecode(float3 c)
{
    float3 lo = c / 12.92;
    float3 hi = pow(max((c + 0.055) / 1.055, 0), 2.4);
    return float3(c.r <= 0.04045 ? lo.r : hi.r, c.g <= 0.04045 ? lo.g : hi.g, c.b <= 0.04045 ? lo.b : hi.b);
}

float3 SRGBEncode(float3 x)
{
    float3 lo = 12.9232102 * x;
    float3 hi = 1.055 * pow(max(x, 0), 1.0 / 2.4) - 0.055;
    return float3(x.r <= 0.0031308 ? lo.r : hi.r, x.g <= 0.0031308 ? lo.g : hi.g, x.b <= 0.0031308 ? lo.b : hi.b);
}

float MonCurveR(float y, float gamma, float offs)
{
    float yb = pow(offs * gamma / ((gamma - 1) * (1 + offs)), gamma);
    float rs = pow((gamma - 1) / offs, gamma - 1) * pow((1 + offs) / gamma, gamma);
    return y >= yb ? (1 + offs) * pow(y, 1 / gamma) - offs : y * rs;
}

float3 MonitorEncode(float3 c)
{
    return float3(MonCurveR(c.r, 2.4, 0.055), MonCurveR(c.g, 2.4, 0.055), MonCurveR(c.b, 2.4, 0.055));
}

float Log10(float x)
{
    return log(x) / log(10.0);
}

// Quadratic B-spline segment through three coefficients.
float SplineSegment(float t, float c0, float c1, float c2)
{
    float a = 0.5 * c0 - c1 + 0.5 * c2;
    float b = -c0 + c1;
    float c = 0.5 * c0 + 0.5 * c1;
    return t * t * a + t * b + c;
}

float SegmentedSplineC5(float x)
{
    const float coefsLow[6] = { -4.0000000000, -4.0000000000, -3.1573765773, -0.4852499958, 1.8477324706, 1.8477324706 };
    const float coefsHigh[6] = { -0.7185482425, 2.0810307172, 3.6681241237, 4.0000000000, 4.0000000000, 4.0000000000 };
    const float minX = 0.18 * exp2(-15.0), minY = 0.0001;
    const float midX = 0.18, midY = 4.8;
    const float maxX = 0.18 * exp2(18.0), maxY = 10000.0;
    float logx = Log10(max(x, HALF_MIN));
    float logy;
    if (logx <= Log10(minX)) {
        logy = Log10(minY);
    } else if (logx < Log10(midX)) {
        float knot = 3.0 * (logx - Log10(minX)) / (Log10(midX) - Log10(minX));
        int j = min(int(knot), 2);
        logy = SplineSegment(knot - j, coefsLow[j], coefsLow[j + 1], coefsLow[j + 2]);
    } else if (logx < Log10(maxX)) {
        float knot = 3.0 * (logx - Log10(midX)) / (Log10(maxX) - Log10(midX));
        int j = min(int(knot), 2);
        logy = SplineSegment(knot - j, coefsHigh[j], coefsHigh[j + 1], coefsHigh[j + 2]);
    } else {
        logy = Log10(maxY);
    }
    return pow(10.0, logy);
}

float SegmentedSplineC9(float x)
{
    const float coefsLow[10] = { -1.6989700043, -1.6989700043, -1.4779000000, -1.2291000000, -0.8648000000,
                                 -0.4480000000, 0.0051800000, 0.4511080334, 0.9113744414, 0.9113744414 };
    const float coefsHigh[10] = { 0.5154386965, 0.8470437783, 1.1358000000, 1.3802000000, 1.5197000000,
                                  1.5985000000, 1.6467000000, 1.6746091357, 1.6878733390, 1.6878733390 };
    float minX = SegmentedSplineC5(0.18 * exp2(-6.5));
    float midX = SegmentedSplineC5(0.18);
    float maxX = SegmentedSplineC5(0.18 * exp2(6.5));
    const float minY = 0.02, maxY = 48.0, slopeHigh = 0.04;
    float logx = Log10(max(x, HALF_MIN));
    float logy;
    if (logx <= Log10(minX)) {
        logy = Log10(minY);
    } else if (logx < Log10(midX)) {
        float knot = 7.0 * (logx - Log10(minX)) / (Log10(midX) - Log10(minX));
        int j = min(int(knot), 6);
        logy = SplineSegment(knot - j, coefsLow[j], coefsLow[j + 1], coefsLow[j + 2]);
    } else if (logx < Log10(maxX)) {
        float knot = 7.0 * (logx - Log10(midX)) / (Log10(maxX) - Log10(midX));
        int j = min(int(knot), 6);
        logy = SplineSegment(knot - j, coefsHigh[j], coefsHigh[j + 1], coefsHigh[j + 2]);
    } else {
        logy = logx * slopeHigh + (Log10(maxY) - slopeHigh * Log10(maxX));
    }
    return pow(10.0, logy);
}

float RgbToSaturation(float3 rgb)
{
    float hi = max(max(rgb.r, rgb.g), rgb.b);
    float lo = min(min(rgb.r, rgb.g), rgb.b);
    return (max(hi, 1e-10) - max(lo, 1e-10)) / max(hi, 1e-2);
}

float RgbToYc(float3 rgb)
{
    float chroma = sqrt(max(rgb.b * (rgb.b - rgb.g) + rgb.g * (rgb.g - rgb.r) + rgb.r * (rgb.r - rgb.b), 0));
    return (rgb.b + rgb.g + rgb.r + 1.75 * chroma) / 3.0;
}

float SigmoidShaper(float x)
{
    float t = max(1 - abs(x / 2), 0);
    float y = 1 + sign(x) * (1 - t * t);
    return y / 2;
}

float GlowFwd(float ycIn, float glowGainIn, float glowMid)
{
    if (ycIn <= 2.0 / 3.0 * glowMid)
        return glowGainIn;
    if (ycIn >= 2 * glowMid)
        return 0;
    return glowGainIn * (glowMid / ycIn - 0.5);
}

float RgbToHue(float3 rgb)
{
    if (rgb.r == rgb.g && rgb.g == rgb.b)
        return 0;
    float hue = (180.0 / 3.14159265358979) * atan2(sqrt(3.0) * (rgb.g - rgb.b), 2 * rgb.r - rgb.g - rgb.b);
    return hue < 0 ? hue + 360 : hue;
}

float CenterHue(float hue, float centre)
{
    float h = hue - centre;
    if (h < -180)
        h += 360;
    else if (h > 180)
        h -= 360;
    return h;
}

// ACES 1.0 Reference Rendering Transform (ACES2065-1 in, OCES out).
float3 RRT(float3 aces)
{
    float saturation = RgbToSaturation(aces);
    float ycIn = RgbToYc(aces);
    float s = SigmoidShaper((saturation - 0.4) / 0.2);
    aces *= 1 + GlowFwd(ycIn, 0.05 * s, 0.08);

    float centeredHue = CenterHue(RgbToHue(aces), 0);
    float hueWeight = smoothstep(0, 1, 1 - abs(2 * centeredHue / 135.0));
    hueWeight *= hueWeight;
    aces.r += hueWeight * saturation * (0.03 - aces.r) * (1 - 0.82);

    aces = clamp(aces, 0, HALF_MAX);
    float3 rgbPre = clamp(mul(AP0_2_AP1, aces), 0, HALF_MAX);
    rgbPre = lerp(dot(rgbPre, AP1_RGB2Y).xxx, rgbPre, 0.96);
    float3 rgbPost = float3(SegmentedSplineC5(rgbPre.r), SegmentedSplineC5(rgbPre.g), SegmentedSplineC5(rgbPre.b));
    return mul(AP1_2_AP0, rgbPost);
}

// The RGB-monitor output transform (100 nits, dim surround) up to CIE XYZ, without white
// adaptation or clamp.
float3 ODTToXYZ(float3 oces)
{
    float3 rgbPre = mul(AP0_2_AP1, oces);
    float3 rgbPost = float3(SegmentedSplineC9(rgbPre.r), SegmentedSplineC9(rgbPre.g), SegmentedSplineC9(rgbPre.b));
    const float white = 48.0, black = 48.0 / 2400.0;
    float3 linearCV = (rgbPost - black) / (white - black);

    // Dark to dim surround: a gamma on luminance.
    float3 XYZ = mul(AP1_2_XYZ, linearCV);
    float divisor = max(XYZ.x + XYZ.y + XYZ.z, 1e-10);
    float2 xy = XYZ.xy / divisor;
    float Y = pow(clamp(XYZ.y, 0, HALF_MAX), 0.9811);
    XYZ = float3(xy.x * Y / max(xy.y, 1e-10), Y, (1 - xy.x - xy.y) * Y / max(xy.y, 1e-10));
    linearCV = mul(XYZ_2_AP1, XYZ);

    linearCV = lerp(dot(linearCV, AP1_RGB2Y).xxx, linearCV, 0.93);
    return mul(AP1_2_XYZ, linearCV);
}

// The same transform's linear Rec.709 output, adapted from D60 to D65 and clamped.
float3 ODT(float3 oces)
{
    float3 XYZ = mul(D60_2_D65_CAT, ODTToXYZ(oces));
    return saturate(mul(XYZ_2_REC709, XYZ));
}

float3 OutputStep(float3 XYZ)
{
    if (OutputColourSpace == ColourSpace_P3Linear)
        return mul(XYZ_2_P3, XYZ);
    if (OutputColourSpace == ColourSpace_DCIP3)
        return pow(saturate(mul(XYZ_2_DCIP3, XYZ)), 1.0 / 2.6);
    if (OutputColourSpace == ColourSpace_P3D65)
        return pow(saturate(mul(XYZ_2_P3, XYZ)), 1.0 / 2.6);
    if (OutputColourSpace == ColourSpace_Rec2020)
        return mul(XYZ_2_REC2020, XYZ);
    if (OutputColourSpace == ColourSpace_P3Display)
        return pow(saturate(mul(XYZ_2_P3, XYZ)), 1.0 / 2.2);
    if (OutputColourSpace == ColourSpace_Rec709)
        return pow(saturate(mul(XYZ_2_REC709, XYZ)), 1.0 / 2.4);
    return XYZ;
}

float4 PointTexel(VSOutput i)
{
    return InputTexture.Sample(PointSampler, i.uv);
}

float4 PS_GammaToLinear(VSOutput i) : SV_Target
{
    float4 c = PointTexel(i);
    return float4(SRGBDecode(c.rgb), c.a);
}

float4 PS_LinearToGamma(VSOutput i) : SV_Target
{
    float4 c = PointTexel(i);
    return float4(SRGBEncode(c.rgb), c.a);
}

float4 PS_GammaToACEScg(VSOutput i) : SV_Target
{
    float4 c = PointTexel(i);
    return float4(mul(SRGB_2_ACESCG, SRGBDecode(c.rgb)), c.a);
}

float4 PS_LinearToACEScg(VSOutput i) : SV_Target
{
    float4 c = PointTexel(i);
    return float4(mul(SRGB_2_ACESCG, c.rgb), c.a);
}

float4 PS_ACESToLinear(VSOutput i) : SV_Target
{
    float4 c = PointTexel(i);
    return float4(ODT(RRT(mul(AP1_2_AP0, c.rgb))), c.a);
}

float4 PS_ACESToGamma(VSOutput i) : SV_Target
{
    float4 c = PointTexel(i);
    return float4(MonitorEncode(ODT(RRT(mul(AP1_2_AP0, c.rgb)))), c.a);
}

float4 PS_SRGBGammaToColourSpace(VSOutput i) : SV_Target
{
    float4 c = PointTexel(i);
    return float4(OutputStep(mul(SRGB_2_XYZ, SRGBDecode(c.rgb))), c.a);
}

float4 PS_SRGBLinearToColourSpace(VSOutput i) : SV_Target
{
    float4 c = PointTexel(i);
    return float4(OutputStep(mul(SRGB_2_XYZ, c.rgb)), c.a);
}

float4 PS_ACEScgToColourSpaceTonemapped(VSOutput i) : SV_Target
{
    float4 c = PointTexel(i);
    return float4(OutputStep(ODTToXYZ(RRT(mul(AP1_2_AP0, c.rgb)))), c.a);
}

#define QUAD_PASS(vs, vsProfile, ps, psProfile, blend)                                   \
    pass p0                                                                              \
    {                                                                                    \
        SetVertexShader(CompileShader(vsProfile, vs()));                                 \
        SetGeometryShader(NULL);                                                         \
        SetPixelShader(CompileShader(psProfile, ps()));                                  \
        SetBlendState(blend, float4(0, 0, 0, 0), 0xFFFFFFFF);                            \
        SetDepthStencilState(NoDepth, 0);                                                \
        SetRasterizerState(NoCull);                                                      \
    }

technique11 RenderQuadPoint { QUAD_PASS(VS_Main, vs_4_0, PS_MainPoint2, ps_4_0, NoBlend) }
technique11 RenderQuadLinear { QUAD_PASS(VS_Main, vs_4_0, PS_MainLinear2, ps_4_0, NoBlend) }
technique11 RenderQuadBicubic { QUAD_PASS(VS_Main, vs_4_0, PS_MainBicubic2, ps_4_0, NoBlend) }
technique11 RenderQuadTransformPoint { QUAD_PASS(VS_GeometryTransform, vs_4_0, PS_MainPointColour, ps_4_0, LinearBlend) }
technique11 RenderRectPoint { QUAD_PASS(VS_RectMain, vs_4_0, PS_MainPoint, ps_4_0, NoBlend) }
technique11 RenderClearAlphaQuad { QUAD_PASS(VS_Main, vs_4_0, PS_Clear, ps_4_0, WriteAlphaBlend) }
technique11 RenderUntexturedQuadBlend { QUAD_PASS(VS_Main, vs_4_0, PS_UntexturedQuad, ps_4_0, LinearBlend) }
technique11 RenderRectUntextured { QUAD_PASS(VS_RectMain, vs_4_0, PS_UntexturedQuad, ps_4_0, LinearBlend) }
technique11 RenderQuadGammaToLinear { QUAD_PASS(VS_Main, vs_4_1, PS_GammaToLinear, ps_5_0, NoBlend) }
technique11 RenderQuadLinearToGamma { QUAD_PASS(VS_Main, vs_4_1, PS_LinearToGamma, ps_5_0, NoBlend) }
technique11 RenderQuadGammaToACEScg { QUAD_PASS(VS_Main, vs_4_1, PS_GammaToACEScg, ps_5_0, NoBlend) }
technique11 RenderQuadLinearToACEScg { QUAD_PASS(VS_Main, vs_4_1, PS_LinearToACEScg, ps_5_0, NoBlend) }
technique11 RenderQuadACESToLinear { QUAD_PASS(VS_Main, vs_4_1, PS_ACESToLinear, ps_5_0, NoBlend) }
technique11 RenderQuadACESToGamma { QUAD_PASS(VS_Main, vs_4_1, PS_ACESToGamma, ps_5_0, NoBlend) }
technique11 RenderQuadSRGBGammaToColourSpace { QUAD_PASS(VS_Main, vs_4_1, PS_SRGBGammaToColourSpace, ps_5_0, NoBlend) }
technique11 RenderQuadSRGBLinearToColourSpace { QUAD_PASS(VS_Main, vs_4_1, PS_SRGBLinearToColourSpace, ps_5_0, NoBlend) }
technique11 RenderQuadACEScgToColourSpaceTonemapped { QUAD_PASS(VS_Main, vs_4_1, PS_ACEScgToColourSpaceTonemapped, ps_5_0, NoBlend) }
